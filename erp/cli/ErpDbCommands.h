#pragma once

#include <QStringList>
#include <QTextStream>

namespace erpdb {

// erp-db create [--demo] DIR | sql DIR STATEMENT | summary DIR. Returns the exit code.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace erpdb
