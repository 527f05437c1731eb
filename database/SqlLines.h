#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The SQL property of a query: its statement as lines. Every change is reported to the owner.
class TSqlLines
{
public:
    explicit TSqlLines(std::function<void()> changed = {}) : changed(std::move(changed)) {}

    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear();
    void Assign(const QStringList& lines);
    void Assign(const TSqlLines& other) { Assign(other.lines); }

    int Count() const { return static_cast<int>(lines.size()); }
    const QString& Strings(int index) const { return lines.at(index); }
    const QString& operator[](int index) const { return lines.at(index); }
    const QStringList& Lines() const { return lines; }

    // Every line followed by a line break, as Delphi's Text.
    QString Text() const;
    // Splits at line breaks (CR LF, LF or CR); a final line break adds no empty line.
    void SetText(const QString& text);

private:
    void notify();

    QStringList lines;
    std::function<void()> changed;
};
