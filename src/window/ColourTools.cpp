// What the preview's menu offers for the colours as a whole: how readable
// each pair of the mock-up is, how it looks with a colour-vision
// deficiency, and schemes to load, save and share.

#include "colours/Contrast.h"
#include "files/SettingsFolder.h"
#include "texts/ColourWords.h"
#include "widgets/FlexGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace EnvSettings;
using ColourVision::Deficiency;

namespace {

struct VisionChoice {
    Deficiency deficiency;
    const char *caption;
};
constexpr VisionChoice visionChoices[] = {
    {Deficiency::None, QT_TRANSLATE_NOOP("frmConfig", "通常")},
    {Deficiency::Protan, QT_TRANSLATE_NOOP("frmConfig", "1 型（P 型）")},
    {Deficiency::Deutan, QT_TRANSLATE_NOOP("frmConfig", "2 型（D 型）")},
    {Deficiency::Tritan, QT_TRANSLATE_NOOP("frmConfig", "3 型（T 型）")},
    {Deficiency::Achromat, QT_TRANSLATE_NOOP("frmConfig", "1 色覚")},
};

// The schemes that come with the program, by the names of their files.
struct BuiltInName {
    const char *id;
    const char *caption;
};
constexpr BuiltInName builtInNames[] = {
    {"standard", QT_TRANSLATE_NOOP("frmConfig", "標準")},
    {"high-contrast-light", QT_TRANSLATE_NOOP("frmConfig", "高コントラスト（明るい背景）")},
    {"high-contrast-dark", QT_TRANSLATE_NOOP("frmConfig", "高コントラスト（暗い背景）")},
    {"colour-safe", QT_TRANSLATE_NOOP("frmConfig", "色覚の多様性に配慮")},
};

QString tr(const char *text)
{
    return QCoreApplication::translate("frmConfig", text);
}

QString builtInCaption(const QString &id)
{
    for (const BuiltInName &name : builtInNames)
        if (id == QLatin1String(name.id))
            return tr(name.caption);
    return id;
}

std::array<OleColor::Value, ColourSlotCount> coloursOf(const SettingsModel &settings)
{
    std::array<OleColor::Value, ColourSlotCount> colours{};
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        colours[slot] = settings.colour(slot);
    return colours;
}

// One side of a pair as a sentence names it: its caption and its colour; a
// system colour with the colour it was judged as.
QString sideName(const Contrast::Pair &pair, bool fore, OleColor::Value value, const QColor &resolved)
{
    const QString caption = fore ? (pair.foreSlot ? Layout::swatchCaption(*pair.foreSlot)
                                                  : tr("詳細部の文字（デスクトップの文字色）"))
                                 : Layout::swatchCaption(pair.backSlot);
    QString colour = Texts::colourName(value);
    if (OleColor::isSystemColour(value))
        colour += QStringLiteral(" (%1)").arg(OleColor::hexName(OleColor::fromQColor(resolved)));
    return QStringLiteral("%1 %2").arg(caption, colour);
}

// The colour that mends a failing pair: its mending slot's lightness moved.
OleColor::Value mended(const Contrast::Verdict &verdict)
{
    const double target = Contrast::threshold(verdict.pair.kind);
    const QColor colour = verdict.pair.foreSlot
                              ? Contrast::adjustLightness(verdict.fore, verdict.back, target)
                              : Contrast::adjustLightness(verdict.back, verdict.fore, target);
    return OleColor::fromQColor(colour);
}

} // namespace

OleColor::Value frmConfig::previewColour(OleColor::Value colour) const
{
    if (m_colourVision == Deficiency::None)
        return colour;
    return OleColor::fromQColor(
        ColourVision::simulate(OleColor::toQColor(colour, palette()), m_colourVision));
}

void frmConfig::RedrawPreviewColours()
{
    for (qint16 slot = 0; slot < ColourSlotCount; ++slot)
        ApplyColourSlot(slot, m_settings.colour(slot));
    Calender->setDayBackColor(previewColour(m_calendarDayBack));
    Label2[Layout::DetailLabel]->setForeColour(previewColour(Contrast::detailText));
    Spd->Refresh();
}

void frmConfig::SetColourVision(Deficiency deficiency)
{
    if (deficiency == m_colourVision)
        return;
    m_colourVision = deficiency;
    RedrawPreviewColours();
    if (!m_visionLine) {
        // Over the title line, in the window's own colours: what it says is
        // about the mock-up, not part of it, and is drawn as it is.
        m_visionLine = new QLabel(this);
        m_visionLine->setAutoFillBackground(true);
        m_visionLine->setAlignment(Qt::AlignCenter);
        m_visionLine->setFrameShape(QFrame::Box);
        m_visionLine->setPalette(QPalette(QColor(0xFF, 0xFF, 0xE0)));
        m_visionLine->setFont(interfaceFont());
    }
    m_visionLine->setGeometry(Label2[Layout::TitleLabel]->geometry());
    for (const VisionChoice &choice : visionChoices)
        if (choice.deficiency == deficiency)
            m_visionLine->setText(tr("%1 の見え方で表示中").arg(tr(choice.caption)));
    // Clicks go through to the title line, which points at its swatch as ever.
    m_visionLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_visionLine->setVisible(deficiency != Deficiency::None);
    m_visionLine->raise();
}

void frmConfig::changeEvent(QEvent *event)
{
    // A desktop that turns dark gives the system colours other values: the
    // pairs that stand on them are judged as the user now sees them.
    if (event->type() == QEvent::PaletteChange) {
        ShowContrastWarnings();
        if (m_colourVision != Deficiency::None)
            RedrawPreviewColours();
    }
    QWidget::changeEvent(event);
}

void frmConfig::ShowContrastWarnings()
{
    std::array<QStringList, ColourSlotCount> warnings;
    const auto colours = coloursOf(m_settings);
    for (const Contrast::Verdict &verdict : Contrast::judge(colours, palette())) {
        if (verdict.passes())
            continue;
        const Contrast::Pair &pair = verdict.pair;
        const QString limit = QString::number(Contrast::threshold(pair.kind), 'g', 2);
        const QString ratio = QString::number(verdict.ratio, 'f', 2);
        const QString words = pair.kind == Contrast::Kind::Text
                                  ? tr("%1 とのコントラスト比 %2 : 1（読みにくい、%3 以上が目安）")
                                  : tr("%1 とのコントラスト比 %2 : 1（見分けにくい、%3 以上が目安）");
        const OleColor::Value fore = pair.foreSlot ? colours[*pair.foreSlot] : Contrast::detailText;
        if (pair.foreSlot)
            warnings[*pair.foreSlot] << words.arg(sideName(pair, false, colours[pair.backSlot], verdict.back),
                                                  ratio, limit);
        warnings[pair.backSlot] << words.arg(sideName(pair, true, fore, verdict.fore), ratio, limit);
    }
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        if (Label5[slot])
            Label5[slot]->setContrastWarnings(warnings[slot]);
}

bool frmConfig::LoadScheme(const Scheme &scheme)
{
    using Value = SettingsModel::Value;
    QList<Value> values;
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        values << Value::ofColour(slot, scheme.colours[slot]);
    values << Value::ofFlag(MyBold, scheme.bold) << Value::ofFlag(Grid3D, scheme.grid3D);
    CommitTyping();
    return m_settings.edit(values);
}

void frmConfig::LoadSchemeFile(const QString &path)
{
    const SchemeFile::Loaded loaded = SchemeFile::load(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (loaded.failure) {
        MessageBox::show(this,
                         tr("配色のファイルを読み込めませんでした。\n%1\n\n%2\n\n画面の色は変えていません。")
                             .arg(shown, ColourWords::fileFailure(*loaded.failure, SchemeFile::MaxBytes)),
                         MessageBox::Icon::Warning);
        return;
    }
    if (loaded.problem) {
        MessageBox::show(this,
                         tr("%1 は配色のファイルとして読めません。\n%2\n\n画面の色は変えていません。")
                             .arg(shown, ColourWords::schemeProblem(*loaded.problem)),
                         MessageBox::Icon::Warning);
        return;
    }
    LoadScheme(loaded.scheme);
}

bool frmConfig::WriteSchemeFile(const QString &path)
{
    const std::optional<Failure> failure = SchemeFile::save(path, Scheme::of(m_settings));
    if (failure)
        MessageBox::show(this,
                         tr("配色を書き出せませんでした。\n%1\n\n%2")
                             .arg(QDir::toNativeSeparators(path),
                                  ColourWords::fileFailure(*failure, SchemeFile::MaxBytes)),
                         MessageBox::Icon::Critical);
    return !failure;
}

QWidget *frmConfig::ContrastWindow()
{
    if (m_contrastWindow)
        return m_contrastWindow;
    auto *window = new QDialog(this);
    window->setObjectName(QStringLiteral("contrastWindow"));
    window->setWindowTitle(tr("コントラストの確認"));
    window->setFont(interfaceFont());
    auto *outer = new QVBoxLayout(window);
    auto *intro = new QLabel(tr("文字は 4.5 : 1 以上、線は 3 : 1 以上が読みやすさの目安です。"), window);
    outer->addWidget(intro);
    auto *table = new QWidget(window);
    outer->addWidget(table);
    m_contrastWindow = window;

    const auto fill = [this, table] {
        // Built anew on each change: ten rows, each a few labels.
        qDeleteAll(table->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        delete table->layout();
        auto *grid = new QGridLayout(table);
        const auto colours = coloursOf(m_settings);
        int row = 0;
        for (const Contrast::Verdict &verdict : Contrast::judge(colours, palette())) {
            const Contrast::Pair &pair = verdict.pair;
            const OleColor::Value fore = pair.foreSlot ? colours[*pair.foreSlot] : Contrast::detailText;
            grid->addWidget(
                new QLabel(tr("%1 ／ %2")
                               .arg(pair.foreSlot ? Layout::swatchName(*pair.foreSlot) : tr("詳細部の文字"),
                                    Layout::swatchName(pair.backSlot)),
                           table),
                row, 0);
            grid->addWidget(
                new QLabel(Texts::colourName(fore) + tr(" ／ ") + Texts::colourName(colours[pair.backSlot]),
                           table),
                row, 1);
            grid->addWidget(new QLabel(ColourWords::ratioText(verdict.ratio), table), row, 2);
            grid->addWidget(new QLabel(ColourWords::verdictText(verdict), table), row, 3);
            if (!verdict.passes()) {
                auto *mend = new QPushButton(
                    tr("「%1」の明るさを直す").arg(Layout::swatchCaption(pair.mendSlot())), table);
                mend->setObjectName(QStringLiteral("mend%1").arg(row));
                const int slot = pair.mendSlot();
                const OleColor::Value colour = mended(verdict);
                connect(mend, &QPushButton::clicked, this, [this, slot, colour] {
                    CommitTyping();
                    m_settings.edit(SettingsModel::Value::ofColour(slot, colour));
                });
                grid->addWidget(mend, row, 4);
            }
            ++row;
        }
    };
    fill();
    // Queued: a mend's button is still in its click when the table it
    // stands in is built anew.
    connect(&m_settings, &SettingsModel::colourChanged, window, fill, Qt::QueuedConnection);
    return window;
}

void frmConfig::AddColourItems(QMenu &menu)
{
    connect(menu.addAction(tr("コントラストを確認…")), &QAction::triggered, this, [this] {
        QWidget *window = ContrastWindow();
        window->show();
        window->raise();
        window->activateWindow();
    });

    QMenu *vision = menu.addMenu(tr("色の見え方"));
    // The line over the mock-up has the title's width only: the rest is said here.
    vision->setToolTipsVisible(true);
    const QString onlyTheMockUp = tr("見本だけを、色覚の特性に合わせて描きます。設定の色は変わらず、"
                                     "保存しても同じです。次に起動するときは「通常」に戻ります。");
    auto *choices = new QActionGroup(vision);
    for (const VisionChoice &choice : visionChoices) {
        QAction *action = vision->addAction(tr(choice.caption));
        action->setCheckable(true);
        action->setChecked(choice.deficiency == m_colourVision);
        action->setToolTip(onlyTheMockUp);
        choices->addAction(action);
        const Deficiency deficiency = choice.deficiency;
        connect(action, &QAction::triggered, this, [this, deficiency] { SetColourVision(deficiency); });
    }

    QMenu *schemes = menu.addMenu(tr("配色"));
    for (const SchemeFile::BuiltIn &builtIn : SchemeFile::builtIns()) {
        const Scheme scheme = builtIn.scheme;
        connect(schemes->addAction(builtInCaption(builtIn.id)), &QAction::triggered, this,
                [this, scheme] { LoadScheme(scheme); });
    }
    const QString userFolder = SchemeFile::userFolder();
    const QStringList own = SchemeFile::userSchemes(userFolder);
    if (!own.isEmpty())
        schemes->addSeparator();
    for (const QString &path : own)
        connect(schemes->addAction(QFileInfo(path).completeBaseName()), &QAction::triggered, this,
                [this, path] { LoadSchemeFile(path); });
    schemes->addSeparator();

    const QString filter = tr("配色 (*.colours)|*.colours");
    // The save dialog, opened in folder; the file chosen, or empty.
    const auto chooseFile = [this, filter](CommonDialog::Action action, const QString &title,
                                           const QString &folder) {
        CDL.DialogTitle = title;
        CDL.Filter = filter;
        CDL.FilterIndex = 1;
        CDL.DefaultExt = QLatin1String(SchemeFile::Suffix).mid(1);
        CDL.FileName = folder.isEmpty() ? QString() : folder + u'/';
        const QString before = CDL.FileName;
        CDL.setAction(action);
        return CDL.FileName == before ? QString() : CDL.FileName;
    };
    connect(schemes->addAction(tr("配色を保存…")), &QAction::triggered, this, [this, chooseFile, userFolder] {
        // In the user's own folder, so that the menu offers it from then on.
        if (!userFolder.isEmpty() && SettingsFolder::make(userFolder))
            return;
        const QString path = chooseFile(CommonDialog::ShowSave, tr("配色を保存"), userFolder);
        if (!path.isEmpty())
            WriteSchemeFile(path);
    });
    connect(schemes->addAction(tr("配色を読み込む…")), &QAction::triggered, this,
            [this, chooseFile, userFolder] {
                const QString path = chooseFile(CommonDialog::ShowOpen, tr("配色を読み込む"), userFolder);
                if (!path.isEmpty())
                    LoadSchemeFile(path);
            });
    connect(schemes->addAction(tr("配色を書き出す…")), &QAction::triggered, this, [this, chooseFile] {
        const QString path = chooseFile(CommonDialog::ShowSave, tr("配色を書き出す"), QDir::homePath());
        if (!path.isEmpty())
            WriteSchemeFile(path);
    });
}
