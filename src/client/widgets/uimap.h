#pragma once

#include "client/map/mapview.h"
#include "framework/ui/uiwidget.h"

#include <memory>

// The widget of the game screen that shows the map through its map view.
class UIMap : public UIWidget
{
public:
    UIMap() : m_mapView(std::make_shared<MapView>()) {}

    const MapViewPtr& getMapView() const { return m_mapView; }

private:
    MapViewPtr m_mapView;
};

using UIMapPtr = std::shared_ptr<UIMap>;
