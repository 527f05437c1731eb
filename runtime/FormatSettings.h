#pragma once

#include <QChar>
#include <QString>
#include <array>

// Process-wide settings for number and date text, as the Delphi run-time keeps them.
struct TFormatSettings
{
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    std::array<QString, 12> ShortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                            "jul", "ago", "set", "out", "nov", "dez"};
    std::array<QString, 12> LongMonthNames{"janeiro",  "fevereiro", "março",    "abril",
                                           "maio",     "junho",     "julho",    "agosto",
                                           "setembro", "outubro",   "novembro", "dezembro"};
    // Sunday first, as in Delphi.
    std::array<QString, 7> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<QString, 7> LongDayNames{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                        "quinta-feira", "sexta-feira",   "sábado"};
};

// A copy of the current settings; safe from any thread.
TFormatSettings FormatSettings();

void SetFormatSettings(const TFormatSettings& settings);
void SetShortDateFormat(const QString& format);
