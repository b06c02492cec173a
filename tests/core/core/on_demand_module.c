/* A library no program of the tests links, for the tests of libraries opened on demand. */
int marlix_test_module_answer(void);

__attribute__((visibility("default"))) int marlix_test_module_answer(void) {
  return 42;
}
