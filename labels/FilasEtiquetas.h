#pragma once

class TTrabalhoFila;

// The process's label workers: one for the jobs that print to a port (they take turns anyway), one
// for the spooler jobs, so that these never wait behind a port job. Started by the first job;
// stopped by EncerrarFilasEtiquetas, which the library's exit calls, when the QCoreApplication is
// destroyed, or at the latest at process exit.

// Hands the job to its worker; the job runs after those queued there before it.
void EnfileirarEtiqueta(TTrabalhoFila* trabalho, bool usaSpoolImpressora);

// Stops the workers and waits for them (on the user-interface thread while serving the running
// jobs' screen steps): running jobs end after their current label, waiting ones are discarded.
// On the user-interface thread, the ended jobs are freed before it returns. The next job starts
// new workers. Never from a label job.
void EncerrarFilasEtiquetas();

// The server lost the connections (a database outage found by another thread): each worker closes
// the ones it holds before its next job, which opens new ones.
void RenovarConexoesEtiquetas();
