#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A statement as the database gets it, with its bind parameters.
struct BindName
{
    QString name;          // as first written, without the colon
    QStringList spellings; // every spelling in the text (":Chave" and ":CHAVE" are one parameter)
};

struct ParsedStatement
{
    QString text;          // "::" outside literals and comments reduced to ":" (so "::=" reaches it as ":=")
    QList<BindName> binds; // in order of first occurrence, each name once
};

// Binds are ":name" or ":1" outside string literals, quoted identifiers and comments; a doubled
// colon is no bind. Throws EDatabaseError on an unterminated literal or comment.
ParsedStatement ParseStatement(const QString& sql);
