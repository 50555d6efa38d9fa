#pragma once
class TPromptService;

// A prompt service for the calling thread only, ahead of the process-wide one (a worker thread
// hands its questions to the window thread through it). nullptr removes it; returns the
// previous one of this thread.
TPromptService* SetThreadPromptService(TPromptService* service);
