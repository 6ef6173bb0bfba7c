glBegin(GL_TRIANGLES);
	//face number 1
	glVertex3f(-1.,0.,1.);
	glVertex3f(-1.,0.,-1.);
	glVertex3f(1.,0.,-1.);
	//face number 2
	glVertex3f(1.,0.,-1.);
	glVertex3f(1.,0.,1.);
	glVertex3f(-1.,0.,1.);
	//face number 3
	glVertex3f(-1.,2.,1.);
	glVertex3f(1.,2.,1.);
	glVertex3f(1.,2.,-1.);
	//face number 4
	glVertex3f(1.,2.,-1.);
	glVertex3f(-1.,2.,-1.);
	glVertex3f(-1.,2.,1.);
	//face number 5
	glVertex3f(-1.,0.,1.);
	glVertex3f(1.,0.,1.);
	glVertex3f(1.,2.,1.);
	//face number 6
	glVertex3f(1.,2.,1.);
	glVertex3f(-1.,2.,1.);
	glVertex3f(-1.,0.,1.);
	//face number 7
	glVertex3f(1.,0.,1.);
	glVertex3f(1.,0.,-1.);
	glVertex3f(1.,2.,-1.);
	//face number 8
	glVertex3f(1.,2.,-1.);
	glVertex3f(1.,2.,1.);
	glVertex3f(1.,0.,1.);
	//face number 9
	glVertex3f(1.,0.,-1.);
	glVertex3f(-1.,0.,-1.);
	glVertex3f(-1.,2.,-1.);
	//face number 10
	glVertex3f(-1.,2.,-1.);
	glVertex3f(1.,2.,-1.);
	glVertex3f(1.,0.,-1.);
	//face number 11
	glVertex3f(-1.,0.,-1.);
	glVertex3f(-1.,0.,1.);
	glVertex3f(-1.,2.,1.);
	//face number 12
	glVertex3f(-1.,2.,1.);
	glVertex3f(-1.,2.,-1.);
	glVertex3f(-1.,0.,-1.);
glEnd();