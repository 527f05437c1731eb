#pragma once

#include <QString>
#include <QStringList>

// The station's error texts: each is the whole text of a turn's error (vERRO).
namespace ErrosEstacao {

extern const QString ERROR_0001;
extern const QString ERROR_0002;
extern const QString ERROR_0003;
extern const QString ERROR_0004;
extern const QString ERROR_0005;
extern const QString ERROR_0006;
extern const QString ERROR_0007;
extern const QString ERROR_0008;
extern const QString ERROR_0009;
extern const QString ERROR_0010;
extern const QString ERROR_0011;
extern const QString ERROR_0012;
extern const QString ERROR_0013;
extern const QString ERROR_0014;
extern const QString ERROR_0015;
extern const QString ERROR_0016;
extern const QString ERROR_0017;
extern const QString ERROR_0018;
extern const QString ERROR_0019;
extern const QString ERROR_0020;
extern const QString ERROR_0021;
extern const QString ERROR_0023;
extern const QString ERROR_9992;
extern const QString ERROR_9993;
extern const QString ERROR_9994;
extern const QString ERROR_9995;
extern const QString ERROR_9996;
extern const QString ERROR_9997;
extern const QString ERROR_9998;
extern const QString ERROR_9999;

// "ERROR_0022: Operação não permitida! A O.P ( order ), falta pesar remaining Kg, ..."
QString ERROR_0022(const QString& ordem, double faltaPesarKg);

// Every text of the table in code order (ERROR_0022 with its fixed parts only).
QStringList TodosOsTextos();

// The code of a log message for the grid's colours: the four characters from position 7 of the
// trimmed text when it contains "ERROR", as an integer; 0 otherwise or when not a number.
int CodigoDaMensagem(const QString& mensagem);

} // namespace ErrosEstacao
