#pragma once
#include <string>

namespace kestrel {

// Where a message that the user must acknowledge goes, and a question the user must answer: a
// modal box in the desktop program, standard error in the headless one, a list in the tests.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::string& strText) = 0;
    // Yes (true) or No; a host that cannot ask answers No.
    virtual bool AskYesNo(const std::string& /*strQuestion*/) { return false; }
};

}  // namespace kestrel
