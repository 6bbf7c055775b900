#include "client/game-objects/client.h"

#include "framework/ui/uimanager.h"

Client g_client;

void Client::draw(DrawPoolType type)
{
    if (type == DrawPoolType::FOREGROUND) g_ui.render(type);
}
