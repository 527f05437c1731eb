#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// An Oracle SQL or PL/SQL text that cannot be read into tokens; the message says where.
class SqlTextError : public std::runtime_error
{
public:
    explicit SqlTextError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// One token of Oracle SQL or PL/SQL text. Tokenizing is lossless: the texts of all tokens,
// joined, give back the input.
struct SqlToken
{
    enum Kind
    {
        Space,
        Comment,     // -- to end of line, or /* ... */
        String,      // '...' with '' inside
        QuotedIdent, // "..."
        Ident,       // letters, digits, _ $ #, starting with a letter or _
        Number,      // 12, 12.5, .5, 1e3
        Bind,        // :name or :1 (text includes the colon)
        Symbol, // operators and punctuation; ":=", "||", "<=", ">=", "<>", "!=", "=>", ".." are one token
    };
    Kind kind;
    QString text;
    int position;

    bool isWord(const char* upperWord) const; // Ident equal ignoring case
    bool isSymbol(const char* symbol) const;
    bool isCode() const { return kind != Space && kind != Comment; }
    QString bindName() const; // upper-case name without the colon
};

// Throws SqlTextError on an unterminated literal, quoted identifier or comment.
QList<SqlToken> tokenizeSql(const QString& text);

// Bind names (upper-case, without the colon) in order of first occurrence; a repeated name is
// listed once. Names inside literals, quoted identifiers and comments are not binds, nor is ":=".
QStringList bindNames(const QString& text);

QString joinTokens(const QList<SqlToken>& tokens);
