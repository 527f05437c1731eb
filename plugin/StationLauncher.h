#pragma once

// Ex_F_ProducaoAutomatizada: creates the station screen and shows it. A modal call first checks
// the server clock against the local one and refuses with a warning when they are too far
// apart; it returns when the screen is closed, and frees it. A modeless call returns at once and
// the screen frees itself when closed. idLinha (0: none) is selected and "Iniciar" pressed once
// the screen is shown, when asked.
void OpenStation(bool modal, int idLinha, bool iniciar);
