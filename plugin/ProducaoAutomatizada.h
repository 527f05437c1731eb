#pragma once

// The plug-in's exported functions, callable from C. A host loads libproducao_automatizada.so,
// then calls DBSync, any number of Ex_F_ProducaoAutomatizada, and LibExit, all on its
// user-interface thread (the thread of its QApplication).
//
// Failures cannot cross a C boundary as exceptions: a function that can fail returns one of the
// result codes below, and LibLastError gives the message of the last failure.

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    LIB_OK = 0,
    LIB_DATABASE_ERROR = 1, // the database, or a connection the library cannot use
    LIB_ERROR = 2,          // any other failure
};

// Attaches the library to the host's open connection. connectionName: the name of the host's
// open QSqlDatabase connection in this process (the library uses the same Qt). Before the call the
// host writes its connection parameters as "*BDE*NAME" rows of vorma.vorma_session on that
// connection; DBSync reads and deletes them. reserved1 and reserved2 are ignored.
int DBSync(void* reserved1, const char* connectionName, void* reserved2);

// Opens the station screen: modal (returns when it closes, after the server clock check) or
// modeless (returns at once; the screen frees itself when closed). reserved is ignored.
int Ex_F_ProducaoAutomatizada(void* reserved, bool modal);

// As Ex_F_ProducaoAutomatizada, and then selects the production line idLinha (0: leave the
// screen's choice) and, when iniciar is true, presses "Iniciar" once the screen is shown.
int Ex_F_ProducaoAutomatizadaOpcoes(void* reserved, bool modal, int idLinha, bool iniciar);

// Frees the library's shared objects; no function may be called afterwards.
void LibExit(void);

// UTF-8 message of the last failed call on this thread; empty after a call that succeeded.
const char* LibLastError(void);

#ifdef __cplusplus
}
#endif
