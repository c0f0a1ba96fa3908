// Placeholder entry point until the SDL shell lands.
int main() { return 0; }
