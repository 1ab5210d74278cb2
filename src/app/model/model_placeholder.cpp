// The app model library grows here.
namespace marrowfen {}
