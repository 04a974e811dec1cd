// A DLL of the platform layer's tests, built into a folder of its own: the
// tests load it by its path, and make sure that its bare name finds nothing
// where a DLL could have been put by anybody.
extern "C" __declspec(dllexport) int quilmora_test_library_answer() { return 42; }
