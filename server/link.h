// ServerLink: one live WebSocket connection, as the online service sees it.
//
// The network layer implements it; the online service only sends text frames,
// closes normally (code 1000, after the frames already queued) or cuts the
// connection at once. A cut connection (and a reader too slow for its queue)
// is reported to the service afterwards, never from inside one of these
// calls. All calls happen on the server's I/O thread.
#pragma once

#include <string>

class ServerLink {
  public:
    virtual ~ServerLink() = default;
    virtual void send(const std::string& text) = 0;
    virtual void close() = 0;
    virtual void abort() = 0;
};
