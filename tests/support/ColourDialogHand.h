#pragma once

// The user's hand on the real colour dialog: the three ways it closes.

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace ColourDialogHand {

enum class Close { Ok, CancelButton, Escape };

inline void close(QColorDialog &dialog, Close how)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    switch (how) {
    case Close::Ok:
        buttons->button(QDialogButtonBox::Ok)->click();
        break;
    case Close::CancelButton:
        buttons->button(QDialogButtonBox::Cancel)->click();
        break;
    case Close::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    }
}

} // namespace ColourDialogHand

Q_DECLARE_METATYPE(ColourDialogHand::Close)
