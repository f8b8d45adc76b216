#include "window/frmConfig.h"

#include "platform/FlexGrid.h"
#include "platform/JapaneseFont.h"
#include "platform/MonthCalendar.h"
#include "platform/SingleInstance.h"
#include "window/AppIcon.h"
#include "window/Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

frmConfig::frmConfig(const QString &programFolder, QWidget *parent)
    : QWidget(parent,
              // A fixed dialog frame with system menu and close box only, and no
              // task-bar button of its own.
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint),
      CDL(this), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(designCaption());
    setWindowIcon(AppIcon::icon());
    setFont(interfaceFont());
    buildControls();
    connectHandlers();
    DescribePointerTargets();
}

frmConfig::~frmConfig() = default;

QFont frmConfig::interfaceFont()
{
    // The layout is measured for the 9-point proportional interface font of
    // Japanese desktops; a larger default font would clip its captions.
    QFont font = JapaneseFont::font(QStringLiteral("MS UI Gothic"), 9);
    font.setFamilies(font.families() + QApplication::font().families());
    return font;
}

QString frmConfig::designCaption()
{
    return QStringLiteral("<Dravolin> Configration Window");
}

void frmConfig::connectHandlers()
{
    for (int i = 0; i < int(Label5.size()); ++i)
        connect(Label5[i], &ClickableLabel::clicked, this, [this, i] { Label5_Click(i); });
    for (int i = 0; i < int(Check1.size()); ++i)
        connect(Check1[i], &OptionBox::valueChanged, this, [this, i] { Check1_Change(i); });
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i = 0; i < int(Label2.size()); ++i)
        connect(Label2[i], &ClickableLabel::clicked, this, [this, i] { Label2_Click(i); });
    connect(Spd, &FlexGrid::Click, this, &frmConfig::Spd_Click);
    connect(Spd, &FlexGrid::MouseUp, this, &frmConfig::Spd_MouseUp);
    connect(Calender, &MonthCalendar::Click, this, &frmConfig::Calender_Click);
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
}

void frmConfig::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on controls without a handler of their own (caption labels,
    // frames, the settings backdrop) reach the window too; only a click on
    // the window's own background counts.
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(pos) && !childAt(pos))
        Form_Click();
    QWidget::mouseReleaseEvent(event);
}

void frmConfig::closeEvent(QCloseEvent *event)
{
    // The close box ends the program like cancel: nothing is written or asked.
    event->accept();
    End();
}

// ---------------------------------------------------------------- settings slots

QString frmConfig::colourKey(int slot) const
{
    return Label5.at(slot)->property("tag").toString();
}

OleColor::Value frmConfig::colour(int slot) const
{
    return Label5.at(slot)->colour();
}

void frmConfig::setColour(int slot, OleColor::Value colour)
{
    Label5.at(slot)->setColour(colour);
}

QString frmConfig::textKey(int slot) const
{
    return Text1.at(slot)->property("tag").toString();
}

QString frmConfig::text(int slot) const
{
    return Text1.at(slot)->text();
}

void frmConfig::setText(int slot, const QString &text)
{
    Text1.at(slot)->setText(text);
}

QString frmConfig::flagKey(int slot) const
{
    return Check1.at(slot)->property("tag").toString();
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
    return Command1[0]->property("tag").toString();
}

void frmConfig::setXpos(const QString &value)
{
    Command1[0]->setProperty("tag", value);
}

QString frmConfig::ypos() const
{
    return Command1[1]->property("tag").toString();
}

void frmConfig::setYpos(const QString &value)
{
    Command1[1]->setProperty("tag", value);
}

int frmConfig::carriedRow() const
{
    return Spd->rows() - 1;
}

QString frmConfig::carriedValue(int column) const
{
    if (column < 0 || column >= Spd->cols())
        return QString();
    Spd->setRow(qint16(carriedRow()));
    Spd->setCol(qint16(column));
    return Spd->text();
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
