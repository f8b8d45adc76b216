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
    connectSettings();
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
