#include "window/frmConfig.h"

#include "desktop/JapaneseFont.h"
#include "desktop/SingleInstance.h"
#include "widgets/Accessible.h"
#include "widgets/FlexGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/MonthCalendar.h"
#include "widgets/VisibleEdges.h"
#include "window/AppIcon.h"
#include "window/Controls.h"
#include "window/Texts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

frmConfig::frmConfig(const QString &programFolder, QWidget *parent)
    : QWidget(parent,
              // A fixed dialog frame with system menu and close box only, and no
              // task-bar button of its own.
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint),
      CDL(this), m_programFolder(programFolder)
{
    // Screen readers meet a dialog named by its caption, not a nameless pane.
    static const bool presented = (Accessible::present("frmConfig", QAccessible::Dialog), true);
    Q_UNUSED(presented);
    setObjectName(QStringLiteral("frmConfig"));
    MessageBox::setProgramTitle(Texts::programTitle());
    setWindowTitle(designCaption());
    // Said with the window's name when it opens and when it comes back: what
    // the window is for, so that a reader does not take the preview's sample
    // texts for its description.
    setAccessibleDescription(tr("Dravolin の表示と色の設定です。左はメイン画面の見本で、"
                                "右の設定を変えるとすぐに見本に表れます。"));
    setFont(interfaceFont());
    buildControls();
    // Made after the controls, so that it is deleted after them.
    auto *edges = new VisibleEdges;
    edges->setParent(this);
    for (QWidget *box : Check1)
        box->setStyle(edges);
    for (QWidget *box : Text1)
        box->setStyle(edges);
    for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
        m_typedLimits.at(i) = Text1.at(i)->maxLength();
    connectHandlers();
    DescribePointerTargets();
}

frmConfig::~frmConfig() = default;

QFont frmConfig::interfaceFont()
{
    // The layout is measured for the 9-point proportional interface font of
    // Japanese desktops; a larger default font would clip its captions.
    QFont font = JapaneseFont::font(QStringLiteral("MS UI Gothic"), 9);
    // Without a Japanese face, the desktop's own font is the next to try.
    if (!(font.styleStrategy() & QFont::NoFontMerging))
        font.setFamilies(font.families() + QApplication::font().families());
    return font;
}

QString frmConfig::designCaption()
{
    return QStringLiteral("<Dravolin> Configration Window");
}

void frmConfig::End()
{
    if (m_ended)
        return;
    m_ended = true;
    hide();
    emit ended();
}

void frmConfig::setBackColour(OleColor::Value colour)
{
    m_backColour = colour;
    update();
}

void frmConfig::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), OleColor::toQColor(m_backColour, palette()));
    // The icon stands in the window manager's title bar and switcher, not
    // in the window: decoding its bitmaps waits until the window is seen.
    if (!m_iconPending) {
        m_iconPending = true;
        QTimer::singleShot(0, this, [this] { setWindowIcon(AppIcon::icon(devicePixelRatio())); });
    }
}

// ---------------------------------------------------------------- settings slots

OleColor::Value frmConfig::colour(int slot) const
{
    return Label5.at(slot)->colour();
}

void frmConfig::setColour(int slot, OleColor::Value colour)
{
    Label5.at(slot)->setColour(colour);
}

QString frmConfig::text(int slot) const
{
    return Text1.at(slot)->text();
}

void frmConfig::setText(int slot, const QString &text)
{
    // The box's limit is for typing: a longer value from env.ini stays whole,
    // to be written back as it came, instead of being cut on the quiet.
    QLineEdit *const box = Text1.at(slot);
    if (text.size() > box->maxLength())
        box->setMaxLength(int(text.size()));
    box->setText(text);
}

qsizetype frmConfig::textLimit(int slot) const
{
    return m_typedLimits.at(slot);
}

qint16 frmConfig::flag(int slot) const
{
    return Check1.at(slot)->value();
}

void frmConfig::setFlag(int slot, qint16 value)
{
    Check1.at(slot)->setValue(value);
}

QString frmConfig::xpos() const
{
    return m_xpos;
}

void frmConfig::setXpos(const QString &value)
{
    m_xpos = value;
}

QString frmConfig::ypos() const
{
    return m_ypos;
}

void frmConfig::setYpos(const QString &value)
{
    m_ypos = value;
}

int frmConfig::carriedRow() const
{
    return Spd->rows() - 1;
}

QString frmConfig::carriedValue(int column) const
{
    // Read in place: a save that fails leaves the window as it was, the
    // grid's current cell included.
    return Spd->textMatrix(carriedRow(), column);
}

void frmConfig::setCarriedValue(int column, const QString &value)
{
    // A column the grid does not have would leave the current cell where it
    // was and overwrite that cell instead.
    if (column < 0 || column >= Spd->cols())
        return;
    Spd->setRow(qint16(carriedRow()));
    Spd->setCol(qint16(column));
    Spd->setText(value);
}
