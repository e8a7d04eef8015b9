#pragma once
#include <mutex>
#include <string>

#include "host/messages.h"

namespace kestrel {

// Passes the messages of several workers on one at a time.
class SerialMessages : public IMessageSink {
public:
    SerialMessages(IMessageSink& messages, std::mutex& mutex) : m_messages(messages), m_mutex(mutex) {}
    void ShowMessage(const std::string& strText) override {
        std::lock_guard lock(m_mutex);
        m_messages.ShowMessage(strText);
    }

private:
    IMessageSink& m_messages;
    std::mutex& m_mutex;
};

}  // namespace kestrel
