// The QML page of the reference against the types themselves: each property of the Odometer and
// of the OdometerGroup has its one row on the page, and the page has no row for a property that
// does not exist, so that the page and the code cannot drift apart.
#include <QFile>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

// The names of the table rows in text, in the order written: "| `value` | ..." names value.
QStringList RowNames(const QString& text)
{
    static const QRegularExpression row(QStringLiteral("^\\| `([A-Za-z]\\w*)` \\|"),
                                        QRegularExpression::MultilineOption);
    QStringList names;
    for (auto match = row.globalMatch(text); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

// The properties that the type declares itself, past what its base classes have.
QStringList OwnProperties(QQmlEngine& engine, const char* type, const char* className)
{
    QQmlComponent component(&engine);
    component.setData("import QorWheel\n" + QByteArray(type) + " {}", QUrl());
    const std::unique_ptr<QObject> object(component.create());
    if (!object) {
        ADD_FAILURE() << qPrintable(component.errorString());
        return {};
    }
    const QMetaObject* meta = object->metaObject();
    while (meta && qstrcmp(meta->className(), className) != 0)
        meta = meta->superClass();
    if (!meta) {
        ADD_FAILURE() << "no " << className;
        return {};
    }
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    return names;
}

TEST(QmlPage, NamesEachPropertyOnce)
{
    QFile file(QStringLiteral(QOR_DOCS_DIR "/qml-odometer.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString page = QString::fromUtf8(file.readAll());
    const qsizetype group = page.indexOf(QLatin1String("\n## OdometerGroup"));
    ASSERT_GT(group, 0);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QOR_QML_DIR));
    struct Type
    {
        const char* name;
        const char* className;
        QString rows;
    };
    const Type types[] = {{"Odometer", "QorQuickOdometer", page.left(group)},
                          {"OdometerGroup", "QorQuickOdometerGroup", page.mid(group)}};
    for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        QStringList written = RowNames(type.rows);
        const qsizetype rows = written.size();
        written.removeDuplicates();
        EXPECT_EQ(written.size(), rows) << "a property described twice";
        QStringList declared = OwnProperties(engine, type.name, type.className);
        ASSERT_FALSE(declared.isEmpty());
        for (const QString& name : declared)
            EXPECT_TRUE(written.contains(name)) << "not on the page: " << name.toStdString();
        for (const QString& name : written)
            EXPECT_TRUE(declared.contains(name)) << "no such property: " << name.toStdString();
    }
}

} // namespace
