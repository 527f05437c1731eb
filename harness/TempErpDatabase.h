#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh development database in a temporary folder, removed with the object.
class TempErpDatabase
{
public:
    enum Content { SchemaOnly, DemoPlant };
    explicit TempErpDatabase(Content content = SchemaOnly);
    ~TempErpDatabase();

    QString dir() const { return m_dir.path(); }

    // An open, set-up connection on this database, owned by the fixture (removed at the end).
    QSqlDatabase open(const QString& connectionName, const QString& user = {});

private:
    QTemporaryDir m_dir;
    QStringList m_connections;
};

} // namespace testsupport
