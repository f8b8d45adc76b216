#include "widgets/Accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace Accessible {

namespace {

struct Presentation {
    QAccessible::Role role;
    TextOf text;
    Press press;
};

QHash<QString, Presentation> &presentations()
{
    static QHash<QString, Presentation> table;
    return table;
}

class PresentedWidget : public QAccessibleWidget
{
public:
    PresentedWidget(QWidget *widget, const Presentation &presentation)
        : QAccessibleWidget(widget, presentation.role), m_presentation(presentation)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description && m_presentation.text)
            return m_presentation.text(widget());
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_presentation.press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (m_presentation.press && name == pressAction())
            m_presentation.press(widget());
        else
            QAccessibleWidget::doAction(name);
    }

private:
    Presentation m_presentation;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    const auto found = presentations().constFind(className);
    if (found == presentations().cend() || !object || !object->isWidgetType())
        return nullptr;
    return new PresentedWidget(static_cast<QWidget *>(object), *found);
}

} // namespace

void present(const char *className, QAccessible::Role role, TextOf text, Press press)
{
    if (presentations().isEmpty())
        QAccessible::installFactory(factory);
    presentations().insert(QString::fromLatin1(className), {role, text, press});
}

} // namespace Accessible
