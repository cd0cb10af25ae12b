// Test helpers; filled in as the tests need them.
