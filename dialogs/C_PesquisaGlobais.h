#pragma once

// The library's four shared search dialogs: created in this order at library load and freed in
// the same order by LibExit.
void CriarPesquisasGlobais();
void LiberarPesquisasGlobais();
