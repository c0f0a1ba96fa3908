// Placeholder until the SDL shell lands.
namespace sorvane {}
