#include "framework/app/application.h"
#include "framework/app/eventdispatcher.h"
#include "framework/net/connection.h"
#include "support/logmark.h"

#include <asio/post.hpp>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class BareApplication : public Application
{
public:
    void run() override {}
};

// The network's handlers run on the logic thread around the dispatcher: what the dispatched events make
// ready (a write's flush, say) leaves in the same iteration.
TEST(LogicPoll, PollsTheGameConnectionsBeforeAndAfterTheDispatcher)
{
    g_dispatcher.init();
    std::vector<std::string> order;
    asio::post(g_ioService, [&] { order.emplace_back("ready before"); });
    g_dispatcher.addEvent([&] {
        order.emplace_back("event");
        asio::post(g_ioService, [&] { order.emplace_back("readied by the event"); });
    });

    BareApplication app;
    app.poll();
    EXPECT_EQ(order, (std::vector<std::string>{"ready before", "event", "readied by the event"}));
}

TEST(LogicPoll, AFailingHandlerIsLoggedAndTheOthersStillRun)
{
    LogMark log;
    bool later = false;
    asio::post(g_ioService, [] { throw std::runtime_error("handler fault"); });
    asio::post(g_ioService, [&] { later = true; });
    EXPECT_NO_THROW(Connection::poll());
    EXPECT_TRUE(later);
    EXPECT_EQ(log.count("handler fault"), 1u);
}

} // namespace
