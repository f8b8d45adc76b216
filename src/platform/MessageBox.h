#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

/// Modal message boxes with only an OK button, under the program's title.
///
/// Tests turn on the seam: a box then does not open, it takes one of the
/// expectations queued before and is recorded; a box that nobody expected
/// stops the test run loudly with its text.
namespace MessageBox {

enum class Icon { Information, Warning, Critical };

/// The program's title, shown in every box's title bar; the window sets it
/// as it is created (empty until then).
QString programTitle();
void setProgramTitle(const QString &title);

/// Shows the box and waits until the user closes it.
void show(QWidget *parent, const QString &text, Icon icon = Icon::Information);

/// The test seam.
namespace Seam {
/// From now on boxes do not open; each one needs an expectation.
void enable();
/// One more box is expected.
void expect(int count = 1);
/// Expectations not yet used.
int pending();
/// The texts of the boxes shown since the last call, oldest first; clears the record.
QStringList takeShown();
/// Drops expectations, record and the action below.
void reset();
/// Runs the action while the next box is open, as the user's other doings
/// (and the events of the box's own loop) would run then.
void whileShown(std::function<void()> action);
} // namespace Seam

} // namespace MessageBox
