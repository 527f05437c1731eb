/*
 * Creates and frees the shared search dialogs as a group; both steps need a living QApplication,
 * because the dialogs are widgets.
 */
#include "dialogs/C_PesquisaGlobais.h"

#include "dialogs/C_PesquisaGlobal.h"
#include "dialogs/C_PesquisaGlobal2.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/C_PesquisaGlobal5Report.h"

void CriarPesquisasGlobais()
{
    CriarF_PesquisaGlobal();
    CriarF_PesquisaGlobal2();
    CriarF_PesquisaGlobal5();
    CriarF_PesquisaGlobal5Report();
}

void LiberarPesquisasGlobais()
{
    LiberarF_PesquisaGlobal();
    LiberarF_PesquisaGlobal2();
    LiberarF_PesquisaGlobal5();
    LiberarF_PesquisaGlobal5Report();
}
