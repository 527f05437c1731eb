#pragma once

#include <QString>

struct HostSettings;

// The host's own database session, as the ERP would hold it: the development database (or a
// production one, ProductionConnection.h) opened under kHostConnectionName, its company set, and
// its connection parameters written as "*BDE*" rows of vorma.vorma_session for the plug-in's DBSync.
inline const char* const kHostConnectionName = "erp-host";

// Creates the database with the demo plant when the folder is missing or empty. Throws
// erp::ErpError or std::runtime_error.
void EnsureDemoDatabase(const QString& dir);

void OpenHostConnection(const HostSettings& settings);
void WriteSessionParameters(const HostSettings& settings);
void CloseHostConnection();
