#pragma once

#include <QByteArray>
#include <QString>

// How the printer names the files of its jobs: a label with a Code 128 bar code after it, the box
// number ("box-00000001") or, for the station's error label ("CAIXA REJEITADA"), its log row
// ("rejected-3"); any other job after its number in the folder ("job-0007").

// "box-..." or "rejected-..."; empty for a job without a bar code.
QString LabelName(const QByteArray& job);
// "job-0007"
QString JobName(int number);
// The file of a name; `copy` 2, 3, ... for further jobs of the same name ("box-00000001-2.zpl").
QString LabelFileName(const QString& name, int copy);
// The highest number of the job files in `folder`, 0 when there is none.
int LastJobNumber(const QString& folder);
