#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;

namespace erp {

// The ERP's packages and stand-alone routines, callable from SQL (functions) and from PL/SQL
// blocks (functions and procedures). Names are given in any case, with or without the schema:
// "VORMA.PKG_VORMA.GET_EMPRESA", "pkg_vorma.get_empresa", "vorma_ven.peso_bruto_produto".

// The canonical lower-case name ("vorma.pkg_vorma.get_empresa") of a package function, or an
// empty string when the dotted name is not one.
QString packageFunctionName(const QString& dottedName);
QString packageProcedureName(const QString& dottedName);
// Package variables ("vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao").
QString packageVariableName(const QString& dottedName);

// Calls; canonical names only. Throw ErpError.
QVariant callPackageFunction(sqlite3* db, const QString& canonicalName, const QVariantList& args);
void callPackageProcedure(sqlite3* db, const QString& canonicalName, const QVariantList& args);
QVariant packageVariable(sqlite3* db, const QString& canonicalName);
void setPackageVariable(sqlite3* db, const QString& canonicalName, const QVariant& value);

// Registers on a connection the SQL functions the translator emits for the ERP objects:
//   erp_call('canonical.name', args...)   package or stand-alone function
//   erp_pkgvar('canonical.name')          package variable
//   erp_nextval('schema.sequence')        sequence NEXTVAL (unique across connections and processes)
//   erp_sysdate()                         server clock as a day number (seconds precision)
//                                         plus ERP_DEV_CLOCK_OFFSET_DAYS days when set
//   erp_user()                            the session user
void registerPackageFunctions(sqlite3* db);

} // namespace erp
