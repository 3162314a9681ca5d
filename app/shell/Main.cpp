// Entered through the kernel once it exists.
int main() { return 0; }
