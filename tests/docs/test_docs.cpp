// docs/errors.md quotes every error text of the station as it is written, and docs/settings.md
// names every environment variable and connection parameter that the sources read.
#include "station/ErrosEstacao.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty string as an empty one, so a test that needs a
// document asserts that it is not empty before looking for anything in it.
QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// PROJECT_SOURCE_DIR_TEXT has to be a string literal, since the compiler joins it to the text
// beside it.
QString document(const char* name)
{
    return read(QStringLiteral(PROJECT_SOURCE_DIR_TEXT "/docs/") + QLatin1String(name));
}

TEST(Docs, errors_quoteEveryTextOfTheStationAsWritten)
{
    const QString errors = document("errors.md");
    ASSERT_FALSE(errors.isEmpty());
    // ERROR_0022 takes arguments, and its place in the list is found by equality with the form
    // built from an empty string and 0, so the list has to hold exactly that form.
    QStringList texts = ErrosEstacao::TodosOsTextos();
    // The text built of pieces: its example.
    texts.replace(texts.indexOf(ErrosEstacao::ERROR_0022({}, 0)),
                  ErrosEstacao::ERROR_0022(QStringLiteral("101"), 12.5));
    // A text added to or taken from the station fails here until this count is changed as well.
    ASSERT_EQ(texts.size(), 31);
    for (const QString& text : texts) {
        EXPECT_TRUE(errors.contains(u'"' + text + u'"')) << text.toStdString();
        // A code such as ERROR_0022 is ten characters long; the document needs it in a table cell
        // of its own, besides the full text in double quotes.
        const QString code = text.left(10);
        EXPECT_TRUE(errors.contains(QStringLiteral("| `") + code + QStringLiteral("` |")))
            << code.toStdString();
    }
}

TEST(Docs, settings_nameEveryVariableAndParameterTheSourcesRead)
{
    const QString settings = document("settings.md");
    ASSERT_FALSE(settings.isEmpty());
    // Group 1 takes a name passed as the sole argument of a read call, group 2 a quoted VORMA_
    // name wherever it stands; the loop below takes whichever is filled.
    static const QRegularExpression variable(
        QStringLiteral("(?:qEnvironmentVariable\\w*|qgetenv|getenv)\\(\"(\\w+)\"\\)|\"(VORMA_\\w+)\""));
    // One plain argument may come before the name, and others may follow it.
    static const QRegularExpression parameter(QStringLiteral(
        "(?:ParamValue|paramValue|positiveOr)\\((?:\\w+, )?QStringLiteral\\(\"([A-Z][A-Z ]+)\"\\)"));
    QSet<QString> names;
    // Names are collected from these folders only, so a new source folder has to be added here.
    for (const char* folder : {"database", "devices", "dialogs", "erp", "host", "labels", "platform",
                               "plugin", "program", "runtime", "station"}) {
        QDirIterator files(QStringLiteral(PROJECT_SOURCE_DIR_TEXT "/") + QLatin1String(folder),
                           {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = read(files.next());
            for (const QRegularExpression* pattern : {&variable, &parameter})
                for (const QRegularExpressionMatch& match : pattern->globalMatch(source))
                    names.insert(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
        }
    }
    // One known name for each pattern: if a pattern stopped matching, the loop below would have
    // less to check and still pass.
    ASSERT_TRUE(names.contains(QStringLiteral("VORMA_ROLE_PASSWORD")));
    ASSERT_TRUE(names.contains(QStringLiteral("MESSAGE QUIET MS")));
    for (const QString& name : names)
        EXPECT_TRUE(settings.contains(u'`' + name + u'`')) << name.toStdString();
}

} // namespace
