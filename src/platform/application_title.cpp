/*
 * Keeps the message-box title as a dynamic property on the application object; without that
 * object, or with an empty title, the application name is given instead.
 */
#include "platform/application_title.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

constexpr const char *TitleProperty = "QuilloraApplicationTitle";

} // namespace

QString ApplicationTitle()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const QString title = app->property(TitleProperty).toString();
        if (!title.isEmpty())
            return title;
    }
    return QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString &title)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(TitleProperty, title);
}
