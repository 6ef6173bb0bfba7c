// Links the functions that tessarin_add_mesh generated; with no GL context here, nothing draws.
void drawBox();
void drawBall();

int main(int argc, char**) {
    if (argc > 1000) {
        drawBox();
        drawBall();
    }
    return 0;
}
