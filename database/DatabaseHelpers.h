#pragma once

#include "runtime/TDateTime.h"

#include <QImage>
#include <QString>
#include <QVariant>

// The small recurring database questions. Each routine runs one statement on its own query on
// "Data_Base" and releases it before returning, also on failure.

QString HexParaUnicode(const QByteArray& hex);
QString RetornaNomeEmpresa(double codigo);
QImage RetornaLogotipoEmpresa(); // null image when there is none; never throws
QString RetornaUsuarioBanco();
QVariant RetornaValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                           const QString& condicaoExtra, const QVariant& valorChave);
QVariant RetornaConfiguracao(const QString& campo);
QVariant RetornaEmpresa();
double RetornaProximaSequencia(const QString& nomeSequencia);
TDateTime RetornaDataServidor();
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);
QString RetornaNomeEstacao();
// The station's name and where it came from, for the log: "X" (ClientName), or "Y" (the host name,
// ClientName "AB" unusable).
QString DescreverNomeEstacao();
void SetarDataUtilizacaoLayout(const QString& baseDados, double idLayoutExp);
