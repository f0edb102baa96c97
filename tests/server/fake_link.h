// FakeLink: an in-memory connection for driving ServerMatchService without sockets;
// it keeps every frame the service sent and whether it was closed.
#pragma once

#include <string>
#include <vector>

#include "core/json.h"
#include "server/link.h"

struct FakeLink : ServerLink {
    std::vector<Json> sent;
    bool closed = false;
    void send(const std::string& text) override { sent.push_back(KvJson::parse(text)); }
    void close() override { closed = true; }
    void abort() override { closed = true; }
    // The last message of kind t, or null.
    Json last(const std::string& t) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (KvJson::get_text(*it, "t") == t) return *it;
        return Json();
    }
    int count(const std::string& t) const {
        int n = 0;
        for (const Json& m : sent) n += KvJson::get_text(m, "t") == t ? 1 : 0;
        return n;
    }
};
