	//Setting up arrays

	//Index Array
	GLubyte Farray[] = {
	0,2,3,
	3,1,0,
	4,5,7,
	7,6,4,
	0,1,5,
	5,4,0,
	1,3,7,
	7,5,1,
	3,2,6,
	6,7,3,
	2,0,4,
	4,6,2	};
	//Vertex Array
	double Varray[] = {
	-1.,0.,1.,
	1.,0.,1.,
	-1.,0.,-1.,
	1.,0.,-1.,
	-1.,2.,1.,
	1.,2.,1.,
	-1.,2.,-1.,
	1.,2.,-1.	};
 

	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer( 3, GL_DOUBLE, 0, Varray);
	glDrawElements( GL_TRIANGLES,36,GL_UNSIGNED_BYTE, Farray);

