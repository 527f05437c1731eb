#pragma once

#include <QString>

// The project's version, followed by the git commit the program was built from when it was built
// from a checkout: "0.1 (git 3b3b587c1d2e)", "0.1 (git 3b3b587c1d2e, modified)", or "0.1".
QString ProgramVersion();

// Names the application and gives it ProgramVersion(), for --version.
void SetProgramIdentity(const QString& name);
