#pragma once

#include <QAccessible>

class QWidget;

/// How screen readers meet the widgets that paint themselves: a role, the
/// text a widget shows (for those that draw their text rather than hold it
/// in a child), and a press action for those that act like a button.
namespace Accessible {

using TextOf = QString (*)(const QWidget *widget);
using Press = void (*)(QWidget *widget);

/// From now on every widget of the class (its meta-object's class name) is
/// presented in the role, its shown text (when text is given) as its
/// description, and, when press is given, with the press action. The
/// accessible name stays the widget's own.
void present(const char *className, QAccessible::Role role, TextOf text = nullptr, Press press = nullptr);

} // namespace Accessible
