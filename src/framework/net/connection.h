#pragma once

// The game connections' side of each logic iteration. Until the game connection exists there is no I/O
// context to run, so both operations have nothing to do; the network brings their bodies.
class Connection
{
public:
    // Runs the handlers of the shared game I/O context that are ready, on the calling thread.
    static void poll() {}
    // Stops the shared game I/O context and frees the pooled output buffers.
    static void terminate() {}
};
