#pragma once
// A prep-station link for tests that takes every command at once and writes
// nothing: the command texts (without framing) in order.
#include <functional>
#include <string>
#include <vector>

#include "degas/prep/SimpleCom.h"

// A link that takes every command at once and writes nothing: the command
// texts (without framing) in order.
class CWireRecorder : public CSimpleCom {
public:
    std::vector<std::string> sent;
    std::function<CSimpleComChannel*()> channel;

    ~CWireRecorder() override { StopTimers(); }
    CStr GetDescription() const override { return CStr(u"recorder"); }
    void Send(int, const std::string& text, DWORD) override { Take(text); }
    void SendRequest(int, const std::string& text, DWORD) override { Take(text); }

    int Count(const std::string& command) const
    {
        int n = 0;
        for (const std::string& text : sent)
            n += text == command ? 1 : 0;
        return n;
    }

protected:
    void WriteBytes(const std::string&) override {}
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void DiscardInput() override {}

private:
    void Take(const std::string& frame)
    {
        sent.push_back(frame.substr(2, frame.size() - 3));
        if (CSimpleComChannel* pChannel = channel ? channel() : nullptr)
            pChannel->OnSent();
    }
};
