#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh working folder for the holder's lifetime, so that anything opened by a relative name
// shows there; the previous one is restored at the end.
class PastaCorrente
{
public:
    PastaCorrente() { EXPECT_TRUE(QDir::setCurrent(pasta.path())); }
    ~PastaCorrente() { QDir::setCurrent(anterior); }

    PastaCorrente(const PastaCorrente&) = delete;
    PastaCorrente& operator=(const PastaCorrente&) = delete;

    // Every entry, hidden ones and broken links included.
    QStringList Conteudo() const
    {
        return QDir(pasta.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QString anterior = QDir::currentPath();
    QTemporaryDir pasta;
};
