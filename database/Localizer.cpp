/*
 * Loads translations from an INI file and looks them up by name. The file is read twice: a line
 * scan gives the order of the sections, and QSettings gives their values, so both have to agree on
 * section names. Lookups check the language index themselves, because it can be set to any number,
 * even before a file is loaded.
 */
#include "database/Localizer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

namespace {

// QSettings lists groups sorted by name; the language order is the order of the file.
QStringList sectionsInFileOrder(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression header(QStringLiteral(R"(^\s*\[(.+)\]\s*$)"));
    QStringList sections;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QRegularExpressionMatch match = header.match(in.readLine());
        if (!match.hasMatch())
            continue;
        QString name = match.captured(1).trimmed();
        name.replace(u'\\', u'/'); // as QSettings reads a section name
        // A repeated header keeps its first position and does not shift the numbers of later
        // languages.
        if (!sections.contains(name))
            sections.append(name);
    }
    return sections;
}

// An unquoted "Yes, all" arrives as the list "Yes" and "all" and is joined again.
QString textOf(const QVariant& value)
{
    // QSettings splits an unquoted value at its commas.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

bool TLocalizer::LoadFromFile(const QString& path)
{
    // Clearing first means a failed load leaves no languages; the index and the active flag keep
    // their values.
    languages.clear();
    QSettings settings(path, QSettings::IniFormat);
    // QSettings reports no error for a file that does not exist, hence the separate check.
    if (settings.status() != QSettings::NoError || !QFile::exists(path))
        return false;
    for (const QString& section : sectionsInFileOrder(path)) {
        Language language{section, {}};
        settings.beginGroup(section);
        for (const QString& key : settings.childKeys())
            language.texts.insert(key, textOf(settings.value(key)));
        settings.endGroup();
        languages.append(language);
    }
    return true;
}

QStringList TLocalizer::Languages() const
{
    QStringList names;
    for (const Language& language : languages)
        names.append(language.name);
    return names;
}

QMap<QString, QString> TLocalizer::Translations() const
{
    if (languageIndex < 0 || languageIndex >= languages.size())
        return {};
    return languages.at(languageIndex).texts;
}

QString TLocalizer::Translate(const QString& name, const QString& original) const
{
    if (!active || languageIndex < 0 || languageIndex >= languages.size())
        return original;
    // A name without a translation also falls back to the original.
    return languages.at(languageIndex).texts.value(name, original);
}
