#pragma once
#include <QIcon>

namespace kestrel {

// Tool bar images the standard style does not offer: the desktop theme's icon where there is
// one, else a small drawing of our own.
enum class ToolImage { Cut, Copy, Paste, Print, Parameters };

QIcon ToolIcon(ToolImage image);
QIcon ProgramIcon();

}  // namespace kestrel
