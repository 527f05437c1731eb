/*
 * Sets up the log, the Qt application and the program's identity, then passes the arguments, less
 * the program name, to erpdb::run.
 */
#include "erp/cli/ErpDbCommands.h"
#include "program/ProgramLog.h"
#include "program/ProgramVersion.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    InstallProgramLog();
    QCoreApplication app(argc, argv);
    SetProgramIdentity(QStringLiteral("erp-db"));
    QStringList args = app.arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return erpdb::run(args, out, err);
}
