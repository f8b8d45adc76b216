#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

/// A modal box that asks for one password, under the program's title. What
/// is typed is shown as dots, and the box keeps nothing once it closes.
///
/// Tests turn on the seam: the box then does not open, it takes the next
/// queued answer and records the text it would have shown; a box with no
/// answer queued stops the test run loudly with its text.
namespace PasswordPrompt {

/// Shows the text above a password field and waits until the user closes
/// the box: the password on OK, nothing on cancel.
std::optional<QString> ask(QWidget *parent, const QString &text);

/// The test seam.
namespace Seam {
/// From now on boxes do not open; each one needs a queued answer.
void enable();
/// The answer of the next box: a password, or std::nullopt for a cancel.
void queue(const std::optional<QString> &answer);
/// Answers not yet used.
int pending();
/// The texts of the boxes shown since the last call, oldest first; clears the record.
QStringList takeShown();
/// Drops answers and record.
void reset();
} // namespace Seam

} // namespace PasswordPrompt
