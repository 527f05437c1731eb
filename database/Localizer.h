#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Translations of the grid suite's own texts, read from an INI file with one section per
// language. Languages are numbered from 0 in the order their sections appear in the file.
class TLocalizer
{
public:
    // Replaces every language with the file's; false (and nothing loaded) when it cannot be read.
    bool LoadFromFile(const QString& path);

    QStringList Languages() const;
    int LanguageIndex() const { return languageIndex; }
    void SetLanguageIndex(int index) { languageIndex = index; }

    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }

    // The selected language's texts by name; empty when the index names no language.
    QMap<QString, QString> Translations() const;
    // The selected language's text for `name` while active; otherwise `original`.
    QString Translate(const QString& name, const QString& original) const;

private:
    struct Language
    {
        QString name;
        QMap<QString, QString> texts;
    };

    QList<Language> languages;
    int languageIndex = 0;
    bool active = false;
};
