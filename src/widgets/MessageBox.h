#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

/// Modal message boxes under the program's title: with only an OK button, or
/// a question with yes and no, "no" being the answer Enter and Escape give.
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

/// Asks the question and waits for the answer: true for yes. Closing the box
/// any other way is no.
bool ask(QWidget *parent, const QString &text, Icon icon = Icon::Warning);

/// The test seam.
namespace Seam {
/// From now on boxes do not open; each one needs an expectation.
void enable();
/// One more box is expected.
void expect(int count = 1);
/// One more question is expected, answered so; questions take these in order.
void answer(bool yes);
/// Expectations (boxes and answers) not yet used.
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
