#pragma once

#include <QString>
#include <vector>

// One measured figure beside the goal it is compared with. Nothing here fails a run: the table
// only says whether each goal was met.
struct Figure
{
    QString name;
    double value = 0;
    QString unit;
    QString goal; // as printed, e.g. ">= 100"
    bool higherIsBetter = true;
    double target = 0; // the goal's number; no goal when goal is empty
};

class FigureTable
{
public:
    void add(Figure figure) { figures.push_back(std::move(figure)); }
    // A figure without a goal.
    void add(const QString& name, double value, const QString& unit)
    {
        add(Figure{name, value, unit, {}, true, 0});
    }
    void note(const QString& text) { notes.push_back(text); }
    // Prints the table and the notes on standard output.
    void print() const;

private:
    std::vector<Figure> figures;
    std::vector<QString> notes;
};

// The same figures of two runs side by side. A goal is checked on each run, or, when relative,
// on the second run against the target times the first run's value.
struct Comparison
{
    QString name;
    double first = 0;
    double second = 0;
    QString unit;
    QString goal;
    bool higherIsBetter = true;
    double target = 0;
    bool relative = false;
};

class ComparisonTable
{
public:
    ComparisonTable(QString firstTitle, QString secondTitle)
        : titles{std::move(firstTitle), std::move(secondTitle)}
    {
    }
    void add(Comparison comparison) { rows.push_back(std::move(comparison)); }
    void note(const QString& text) { notes.push_back(text); }
    void print() const;

private:
    QString titles[2];
    std::vector<Comparison> rows;
    std::vector<QString> notes;
};

// The p-th percentile (0..100) of the samples by nearest rank; 0 without samples.
double percentile(std::vector<double> samples, double p);
