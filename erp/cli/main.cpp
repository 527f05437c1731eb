/*
 * Passes the command line, less the program name, to erpdb::run and returns its exit code.
 */
#include "erp/cli/ErpDbCommands.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return erpdb::run(args, out, err);
}
