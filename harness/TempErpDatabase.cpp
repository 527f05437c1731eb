/*
 * Creates a database in its own temporary folder and closes the connections it handed out before
 * that folder is deleted.
 */
#include "harness/TempErpDatabase.h"

#include "erp/ErpDatabase.h"
#include "erp/connector/ErpConnector.h"

#include <stdexcept>

namespace testsupport {

TempErpDatabase::TempErpDatabase(Content content)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Its users reach it through TDatabase too.
    erp::connectDatabaseLayer();
    erp::createDatabase(m_dir.path());
    if (content == DemoPlant)
        erp::loadDemoPlant(m_dir.path());
}

TempErpDatabase::~TempErpDatabase()
{
    // The folder goes only after this body, with m_dir; false keeps database() from opening a
    // closed connection.
    for (const QString& name : m_connections) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase TempErpDatabase::open(const QString& connectionName, const QString& user)
{
    // Noted first, so that it is also removed when openConnection throws.
    m_connections.append(connectionName);
    return erp::openConnection(m_dir.path(), connectionName, user);
}

} // namespace testsupport
