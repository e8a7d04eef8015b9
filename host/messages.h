#pragma once
#include <string>

namespace kestrel {

// Where a message that the user must acknowledge goes: a modal box in the desktop
// program, standard error in the headless one, a list in the tests.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::string& strText) = 0;
};

}  // namespace kestrel
